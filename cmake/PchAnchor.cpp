// The one source of the targets that build the tests' shared precompiled
// headers (cmake/Component.cmake): CMake needs a source to compile them with.
