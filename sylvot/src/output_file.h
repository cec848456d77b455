// Writing the viewer's output files safely: a file is replaced only by a complete new one.
//
// Contents: replaceFileContents.
//
// Save Tree and Save Plot write whole files. Writing them in place would leave a truncated
// file (and lose the earlier one) when the disk fills up or the write fails half way; so the
// bytes go to a temporary file beside the target, and only a complete, flushed and closed
// temporary file is renamed over it.
#pragma once

#include <string>

namespace sylvot {

// Writes bytes to path: creates a temporary file in path's directory (named after path, with
// a leading '.' and a random suffix), writes every byte, flushes it to the disk, closes it,
// gives it the permissions of the file it replaces (or those a new file would get) and renames
// it over path. Returns true on success. On any failure (the directory can't be written or
// does not exist, the disk is full, a file size limit, path is a directory) the temporary
// file is removed, any earlier file at path is left untouched, and false is returned. When
// path is a symbolic link, the file it points to is replaced and the link stays. An existing
// file that the process may not write is refused (false), as writing it in place would be.
// Cost O(bytes).
bool replaceFileContents(const std::string& path, const std::string& bytes);

} // namespace sylvot
