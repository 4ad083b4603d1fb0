// Writes the empty card file "travio-cf.dat" to the path given as argument.

#include "card/CardFormat.h"

#include <QSaveFile>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkcardtemplate <output file>\n");
        return 2;
    }
    // Builds the bytes of an empty card file with the template block count.
    const QByteArray bytes = card::format::emptyCardFile(card::format::kTemplateBlocks);
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    // QSaveFile replaces the target only on commit after every byte was written, so a failed run
    // exits with 1 and leaves no half-written file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "mkcardtemplate: %s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
