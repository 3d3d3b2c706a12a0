#pragma once
// The services this game is made of, per subsystem, in their places, named by
// their types: the program that holds this list cannot be linked without the
// library of every service on it, so a library left out of the game's link is
// a link error naming the service (its type information is undefined), not a
// service that silently does not exist. The launcher still checks the list at
// start for the places the catalogue gives each service. A new service library
// joins the game by being linked into the executable (app/CMakeLists.txt) and
// by adding its services here.
#include <vector>

#include "core/ServiceCatalogue.h"

namespace app {

const std::vector<core::ServiceCatalogue::Expectation>& ExpectedServices();

}  // namespace app
