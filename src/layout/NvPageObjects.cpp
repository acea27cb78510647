// Page objects and stand-alone pieces.
#include "layout/NvPaginate.h"

namespace nv {

void LayoutPageObjects(TNvPaginationRun &)
{
}

void LayoutFixedPieces(TNvPaginationRun &)
{
}

} // namespace nv
