// Files installed with the program (the help file), found from where the running binary is.
//
// Contents: installed_data_file.
#pragma once

#include <string>

namespace malvorn {

// The path of `name` in the data folder installed with the program (PREFIX/share/malvornw for
// a binary in PREFIX/bin; the way from the binary's folder is fixed by the build). "" when the
// binary's own path cannot be found or `name` is not a plain file name. Reads /proc/self/exe;
// does not check that the file exists.
std::string installed_data_file(const std::string& name);

} // namespace malvorn
