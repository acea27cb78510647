// Items that cross system ends.
#include "layout/NvPaginate.h"

namespace nv {

void LayoutSpanningItems(TNvPaginationRun &)
{
}

} // namespace nv
