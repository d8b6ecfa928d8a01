/*
 * Runs the registered tests while one TestApplication stays alive around them.
 */
#include "support/TestApplication.h"

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    const TestApplication application;
    return RUN_ALL_TESTS();
}
