#pragma once

// Every heap allocation of a benchmark program is counted (the program's operator new is
// replaced in AllocationCounter.cpp), so a benchmark can show how many a frame makes.
namespace zandor::bench {

long long allocationsSoFar();

}  // namespace zandor::bench
