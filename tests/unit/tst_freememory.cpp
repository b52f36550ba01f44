#include "platform/freememory.h"

#include <QFile>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

qint64 ResidentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE) / 1024;
}

} // namespace

class FreeMemoryTest : public QObject
{
    Q_OBJECT

private slots:
    void freedBlocksGoBack();
};

// What a closed page freed sits in the middle of the heap, behind blocks still in use, where
// freeing alone never gives it back.
void FreeMemoryTest::freedBlocksGoBack()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("the sanitizer's allocator holds freed memory in a quarantine of its own");
#endif
    constexpr int kBlocks = 64 * 1024;
    constexpr size_t kBlockSize = 1024;
    std::vector<char *> blocks;
    blocks.reserve(kBlocks);
    for (int i = 0; i < kBlocks; ++i) {
        blocks.push_back(static_cast<char *>(std::malloc(kBlockSize)));
        std::memset(blocks.back(), 1, kBlockSize);
    }
    // The last block stays: the heap cannot shrink from its end.
    for (int i = 0; i + 1 < kBlocks; ++i)
        std::free(blocks[i]);
    const qint64 before = ResidentKiB();
    platform::ReturnFreedMemory();
    const qint64 after = ResidentKiB();
    std::free(blocks.back());
    QVERIFY2(before - after > 48 * 1024,
             qPrintable(QStringLiteral("%1 KiB → %2 KiB").arg(before).arg(after)));
}

QTEST_GUILESS_MAIN(FreeMemoryTest)
#include "tst_freememory.moc"
