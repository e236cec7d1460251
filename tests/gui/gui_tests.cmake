# Tests that drive the real windows on Qt's offscreen platform, one
# fragment per subsystem.
include(tests/gui/main.cmake OPTIONAL)
include(tests/gui/settings.cmake OPTIONAL)
include(tests/gui/about.cmake OPTIONAL)
include(tests/gui/nav.cmake OPTIONAL)
include(tests/gui/startup.cmake OPTIONAL)
include(tests/gui/search.cmake OPTIONAL)
include(tests/gui/webengine_lazy.cmake OPTIONAL)
