#pragma once
// A collaborator an object cannot work without is given when the object is
// built. An empty one is a fault of the program's wiring: it is refused
// there, at once, instead of showing up later as a step that does nothing.

#include <stdexcept>
#include <string>

namespace vexal {

// f itself; throws std::invalid_argument naming the collaborator when f is empty.
template <class F>
F required(F f, const char* name) {
    if (!f) throw std::invalid_argument(std::string("The collaborator ") + name + " was not given.");
    return f;
}

}  // namespace vexal
