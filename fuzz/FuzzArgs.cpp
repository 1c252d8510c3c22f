// haunt-sim's command line: arguments separated by NUL bytes.
#include <string>
#include <vector>

#include "app/sim/SimOptions.h"

using namespace haunt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One empty argument exists from the start, so back() is valid at the first byte; "a", NUL, "b"
  // gives two arguments.
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back().push_back(char(data[i]));
  }
  std::string error;
  ParseSimOptions(args, error);
  return 0;
}
