// The program that owns the test programs' precompiled GoogleTest and GoogleMock (tests/CMakeLists.txt); it runs no
// test of its own.
#include <gtest/gtest.h>
