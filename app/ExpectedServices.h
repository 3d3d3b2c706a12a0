#pragma once
// The services this game is made of, per subsystem, in their places. The
// launcher refuses to start when one of them is not in the program: the
// library that declares it was not linked. A new service library joins the
// game by being linked into the executable (app/CMakeLists.txt) and by adding
// its services here.
#include <vector>

#include "core/ServiceCatalogue.h"

namespace app {

const std::vector<core::ServiceCatalogue::Expectation>& ExpectedServices();

}  // namespace app
