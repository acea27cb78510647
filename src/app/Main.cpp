// The program's entry point.
#include "app/main/ProgramMain.h"

int main(int argc, char **argv)
{
  return nv::ProgramMain(argc, argv);
}
