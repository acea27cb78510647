// Tick positions, lyric room and justification.
#include "layout/NvPaginate.h"

namespace nv {

void JustifySystem(TNvPaginationRun &)
{
}

} // namespace nv
