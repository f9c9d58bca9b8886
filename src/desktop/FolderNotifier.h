#pragma once

// File-system notifications about one file name in one folder, from the
// platform (one implementation per platform). Where the platform offers none,
// create() gives nullptr and the caller polls.

#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>

namespace tavelo {

class FolderNotifier : public QObject {
    Q_OBJECT
public:
    // nullptr when the folder cannot be watched (missing, or no notifications here).
    static std::unique_ptr<FolderNotifier> create(const std::filesystem::path& folder, const QString& fileName,
                                                  QObject* parent = nullptr);
    ~FolderNotifier() override = default;

signals:
    // The file was written and closed, or moved into the folder: complete.
    void fileWritten();
    // The file appeared or was written to, and is still open: it may be incomplete.
    void fileChanging();
    // The folder itself was removed or moved away; no more notifications come.
    void folderGone();

protected:
    using QObject::QObject;
};

} // namespace tavelo
