/*
 * Holds the one set of facts that callers share by reference.
 */
#include "base/Device.h"

namespace base {

DeviceFacts& Device()
{
    static DeviceFacts facts;
    return facts;
}

} // namespace base
