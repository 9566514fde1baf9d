/*
 * Holds the process's current output by pointer without owning it; starts silent.
 */
#include "base/SoundOutput.h"

namespace base {

namespace {
SilentOutput silent;
SoundOutput* current = &silent;
} // namespace

SoundOutput& Sound()
{
    return *current;
}
void UseSound(SoundOutput& output)
{
    current = &output;
}

} // namespace base
