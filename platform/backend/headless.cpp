// The headless backend: the desktop lives in memory and nobody looks at
// it. There is no host to tell of beeps (they are only counted), of the
// clipboard (it stays the system's own) or of the pointer's jumps; the
// message clock is manual. A test driver or the script runner works the
// program through the contract; without one, the program runs until it
// ends by itself.
#include "platform/backends.h"

namespace platform::backend {
namespace {

class Headless : public Backend {
 public:
  int Run(Task* program) override {
    BatonGuard g;
    BatonWait([program] { return program->finished; });
    return 0;
  }
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<Headless>(); }

}  // namespace platform::backend
