// Placement of layout records on the page.
#include "layout/NvPaginate.h"

namespace nv {

void PlaceSystemItems(TNvPaginationRun &)
{
}

} // namespace nv
