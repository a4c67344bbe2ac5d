// Saving bytes through the system's save dialog: the suggested name's
// extension becomes the only file-type filter, and the file on disk is
// replaced only once every byte has been written.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

namespace app {

enum class SaveResult { Saved, Cancelled, Failed };

// Shows the dialog and returns the chosen path, or an empty text when the
// person cancelled. `filter` is "PNG (*.png)" or empty.
using SaveDialog =
    std::function<QString(QWidget* parent, const QString& suggestedName, const QString& filter)>;

// The filter text of the suggested name, or empty when it has no extension.
QString saveDialogFilter(const QString& suggestedName);

// The system's save dialog, opened on the Documents folder.
QString systemSaveDialog(QWidget* parent, const QString& suggestedName, const QString& filter);

// On Failed, `error` (when given) receives the system's message.
SaveResult saveFile(QWidget* parent, const QByteArray& bytes, const QString& suggestedName,
                    QString* error = nullptr);
SaveResult saveFile(QWidget* parent, const QByteArray& bytes, const QString& suggestedName,
                    const SaveDialog& dialog, QString* error = nullptr);

} // namespace app
