#pragma once
// Which platform the build is for, read by the few shared back-end sources
// that behave differently in a browser. Where a whole implementation differs,
// the browser's is a file of its own in a web/ folder beside the desktop's
// (cmake/FabulaModule.cmake), not a branch here.
namespace engine {

#ifdef __EMSCRIPTEN__
inline constexpr bool WEB_BUILD = true;
#else
inline constexpr bool WEB_BUILD = false;
#endif

}  // namespace engine
