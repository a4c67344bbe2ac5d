// QSaveFile writes beside the target and renames on commit, so a failed or
// interrupted save never leaves a half-written file in place of the old one.
#include "app/qt/files/save_file_service.h"

#include "app/files/save_name.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace app {

QString saveDialogFilter(const QString& suggestedName) {
    auto filter = fileTypeFilter(suggestedName.toStdString());
    if (!filter) return {};
    return QString::fromStdString(filter->label) + QStringLiteral(" (*.") +
           QString::fromStdString(filter->extension) + QStringLiteral(")");
}

QString systemSaveDialog(QWidget* parent, const QString& suggestedName, const QString& filter) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    // Only the name is suggested; a folder part in it must not steer the dialog.
    QString name = QFileInfo(suggestedName).fileName();
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(folder);
    if (!filter.isEmpty()) {
        dialog.setNameFilter(filter);
        // A name typed without the extension still gets it.
        dialog.setDefaultSuffix(QFileInfo(name).suffix());
    }
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted) return {};
    QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

SaveResult saveFile(QWidget* parent, const QByteArray& bytes, const QString& suggestedName, QString* error) {
    return saveFile(parent, bytes, suggestedName, systemSaveDialog, error);
}

SaveResult saveFile(QWidget* parent, const QByteArray& bytes, const QString& suggestedName,
                    const SaveDialog& dialog, QString* error) {
    QString path = dialog ? dialog(parent, suggestedName, saveDialogFilter(suggestedName)) : QString();
    if (path.isEmpty()) return SaveResult::Cancelled;
    auto fail = [error](const QString& message) {
        if (error) *error = message;
        return SaveResult::Failed;
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    // QIODevice::write loops over short writes and retries interrupted ones.
    if (file.write(bytes) != bytes.size()) {
        QString message = file.errorString();
        file.cancelWriting();
        return fail(message);
    }
    if (!file.commit()) return fail(file.errorString());
    return SaveResult::Saved;
}

} // namespace app
