/*
 * Runs the DLL tests, or one play session in their place.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/dll/session.h"

int main(int argc, char** argv) {
    // With any further argument, the flag is passed over and the tests run.
    if (argc == 2 && std::strcmp(argv[1], PlaySessionFlag) == 0) return PlaySessionToItsEnd();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
