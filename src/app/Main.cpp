// Program entry: for now it only says what it is and ends.
#include <cstdio>

int main(int, char **)
{
  std::puts("Notavio Pressa - opens, shows, plays and prints music scores.");
  return 0;
}
