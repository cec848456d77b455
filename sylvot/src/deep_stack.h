// Running recursive tree work on a stack deep enough for any tree the viewer accepts.
//
// Contents: runOnDeepStack.
//
// The tree reader recurses once per nesting level, and a tree of a few thousand leaves can be
// nested a few thousand levels deep (a caterpillar). The main thread's stack is not sized for
// that, so the recursive work runs on a short-lived thread with a large stack of its own.
#pragma once

#include <functional>

namespace sylvot {

// Stack reserved for the deep work (address space; pages are used only as the recursion
// reaches them).
inline constexpr unsigned long deepStackBytes = 512ul * 1024ul * 1024ul;

// Runs work to completion on a thread with a deepStackBytes stack and waits for it; an
// exception thrown by work is rethrown in the caller. When no such thread can be started, runs
// work on the caller's stack.
void runOnDeepStack(const std::function<void()>& work);

} // namespace sylvot
