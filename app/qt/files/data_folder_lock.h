// One window per data folder. The first start holds a lock on the folder and
// listens for later starts; a later start asks it to come forward and exits,
// so two windows never write over each other's lines.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;

namespace app {

class DataFolderLock : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Holding,          // this start owns the folder
        OtherRaised,      // a window already holds it and was asked to come forward
        OtherUnreachable, // a live process holds it but did not answer
        Unlockable,       // the lock could not be made (e.g. a read-only folder): go on without it
    };

    explicit DataFolderLock(const QString& folder, QObject* parent = nullptr);
    ~DataFolderLock() override;

    Outcome acquire();

    // The local-server name of a folder: the same for every spelling of it.
    static QString serverName(const QString& folder);

signals:
    // A later start with the same folder asked this window to come forward.
    void raiseRequested();

private:
    void listen();

    QString m_name;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace app
