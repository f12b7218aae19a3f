// libFuzzer calls this once before the first input, in the targets that need the fuzz host.
#include "fuzz_host.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    start_fuzz_host();
    return 0;
}
