#pragma once
// The hotel's own tables as far as the timeshare inventory reads them: the
// hotel room types, and the reservations with their room lines. The hotel side
// owns them; the fields declared here are the ones this module uses.

namespace kovario {

class Catalogue;

void declareHotelFields(Catalogue& cat);

}  // namespace kovario
