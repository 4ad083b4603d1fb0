#pragma once

#include "CardFile.h"
#include "ImportStore.h"

namespace card {

// ReadCardRecords that tells how far it has got through the file: a full card
// takes seconds in a slow card reader. Throws CardFileError as that does.
std::vector<CardRecord> ReadCardRecordsWithProgress(const QString& path,
                                                    const ImportProgress& progress);

} // namespace card
