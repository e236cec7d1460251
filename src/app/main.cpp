#include "app/program.h"

// Runs the whole program and returns its exit code.
int main(int argc, char** argv)
{
    return perimax::RunPerimax(argc, argv);
}
