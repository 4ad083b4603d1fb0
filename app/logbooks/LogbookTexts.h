#pragma once

#include "LogbookFolder.h"
#include "LogbookList.h"

#include <QString>

// The German messages about the list of logbooks; each says what to do.
namespace logbooks {

QString listErrorText(ListError error, const QString& name, const QString& holder = QString());
QString folderMissingText(const QString& folder);
// For a folder that was to hold an existing logbook.
QString noLogbookFileText(const QString& folder);
QString emptyLogbookFileText(const QString& folder);
// Why a folder cannot be opened as a logbook; empty when it holds a database.
QString folderProblemText(const QString& folder);
// For a folder that was to get a new logbook.
QString createErrorText(CreateResult result, const QString& folder, const QString& deliveredDir);
QString openRemovalText(const QString& name);
QString removeQuestionText(const Logbook& entry);
// The open failed: the engine's text with advice, and which logbook is open now.
QString openFailedText(const QString& name, const QString& reason, const QString& openName);
QString windowsStayOpenText();
// The server refused the login or could not be reached: its text with advice.
QString loginFailedText(const QString& name, const QString& reason);
QString emptyServerDatabaseQuestion(const QString& name, const QString& database);

} // namespace logbooks
