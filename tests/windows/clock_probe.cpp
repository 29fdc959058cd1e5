// Prints the wall clock as seconds since 1970, so a script can tell whether faketime's
// frozen clock reaches a program of this build under Wine.
#include <chrono>
#include <cstdio>

int main() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
  return 0;
}
