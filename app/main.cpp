// SPDX-License-Identifier: MIT
#include "app/startup.h"

// Whatever runApplication returns becomes the exit status of the process.
int main(int argc, char **argv)
{
    return tintavo::runApplication(argc, argv);
}
