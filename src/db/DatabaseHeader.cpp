/*
 * Reads the first 100 bytes of a file and checks them as an SQLite header, taking the page size
 * and page count from their big-endian fields.
 */
#include "DatabaseHeader.h"

#include <QFile>
#include <QFileInfo>

namespace {

quint32 BigEndian(const unsigned char* p, int bytes) {
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i) {
        // Example: the bytes 0x10 0x00 give 4096.
        v = (v << 8) | p[i];
    }
    return v;
}

}  // namespace

bool DatabaseHeader::ShorterThanItsHeader(const QString& path) const {
    return PageCountValid &&
           static_cast<quint64>(QFileInfo(path).size()) < static_cast<quint64>(PageCount) * PageSize;
}

std::optional<DatabaseHeader> ParseDatabaseHeader(const QByteArray& firstBytes) {
    static const QByteArray magic("SQLite format 3\0", 16);
    if (firstBytes.size() < 100 || !firstBytes.startsWith(magic)) {
        return std::nullopt;
    }
    const auto* h = reinterpret_cast<const unsigned char*>(firstBytes.constData());
    DatabaseHeader result;
    result.PageSize = BigEndian(h + 16, 2);
    if (result.PageSize == 1) {
        // A stored size of 1 stands for 65536, which does not fit in two bytes.
        result.PageSize = 65536;
    }
    // Power-of-two test: 4096 & 4095 is 0, while 3000 & 2999 is not.
    if (result.PageSize < 512 || (result.PageSize & (result.PageSize - 1)) != 0) {
        return std::nullopt;
    }
    result.PageCount = BigEndian(h + 28, 4);
    // The count is trusted only when it was written by a version that keeps it (the two change
    // counters agree).
    result.PageCountValid = BigEndian(h + 92, 4) == BigEndian(h + 24, 4) && result.PageCount > 0;
    return result;
}

std::optional<DatabaseHeader> ReadDatabaseHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return ParseDatabaseHeader(file.read(100));
}
