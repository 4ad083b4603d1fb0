#pragma once

#include <QString>

namespace logbooks {

// What a folder holds, as far as can be told without opening the database.
enum class FolderState { Missing, NoDatabase, EmptyDatabase, HoldsDatabase };
FolderState folderState(const QString& folder);

// Where the delivered database (and card template) stand: beside the
// program in a build, in ../share/travio when installed.
QString deliveredFilesDir();

enum class CreateResult { Created, FolderMissing, HoldsDatabase, DeliveredMissing, WriteFailed };
// Puts a copy of the delivered database, and the card template when there is
// one, into a folder that holds no database yet. An existing file is never
// overwritten, and an interrupted copy leaves no half database behind.
CreateResult createLogbookIn(const QString& folder, const QString& deliveredDir);

} // namespace logbooks
