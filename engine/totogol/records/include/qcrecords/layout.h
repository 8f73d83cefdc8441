// The byte-layout codec of the stored records (enginecommon/record_layout.h),
// under the names the Totogol records and their editors use.
#ifndef QCRECORDS_LAYOUT_H
#define QCRECORDS_LAYOUT_H

#include "enginecommon/record_layout.h"

namespace quintcore::records {

namespace layout = enginecommon::layout;
using enginecommon::Decode;
using enginecommon::DecodeArray;
using enginecommon::Encode;
using enginecommon::EncodeArray;
using enginecommon::LayoutSize;
using enginecommon::RecordBytes;
using enginecommon::Zeros;

}  // namespace quintcore::records

#endif
