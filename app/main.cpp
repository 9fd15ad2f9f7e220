#include "app/module1.h"

int main(int argc, char **argv)
{
    return tintavo::Main(argc, argv);
}
