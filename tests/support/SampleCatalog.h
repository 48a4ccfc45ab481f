#pragma once

#include "tests/support/TempDir.h"
#include "tests/support/TestCatalog.h"

#include <cstdint>
#include <memory>
#include <string>

// One catalog "Disks" with two volumes, written in a temporary folder:
//   Disk (Id 1, /media/disk/): Music/ (Rock/, a.mp3, b.ogg, Readme), Docs/
//     (backup.zip and disc.iso with entry lists, plain.zip without, notes.txt
//     with a description), top.txt
//   Another (Id 2): empty
// backup.zip: src/ (lib/ (util.c, zeta.h), main.c), b/, README.
struct SampleCatalog
{
    explicit SampleCatalog(const TempDir& dir, const std::string& file = "disks.qnc");

    std::string path;
    std::unique_ptr<TestCatalog> catalog;
    std::int32_t disk = 0, another = 0;
    std::int32_t music = 0, rock = 0, docs = 0;
    std::int32_t mp3 = 0, ogg = 0, readme = 0, top = 0;
    std::int32_t backupZip = 0, discIso = 0, plainZip = 0, notes = 0;
    // Entry ids inside backup.zip.
    static constexpr std::int32_t Src = 1, Lib = 2, MainC = 3, UtilC = 4, ZetaH = 5,
                                  ReadmeEntry = 6, B = 7;
};
