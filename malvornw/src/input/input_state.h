// State the sequence readers keep in the Program between calls.
//
// Contents: InputState.
#pragma once

namespace malvorn {

struct InputState {};

} // namespace malvorn
