#!/bin/sh
# Makes small seeds for fuzz_unarchive (7z, cpio, ar, deb, RPM, CAB, LHA, XAR) and
# compressed TAR seeds for fuzz_untar (no binaries in the repository):
#   make_archive_seeds.sh OUTPUT_FOLDER
set -eu
out=$(realpath -m "$1")
mkdir -p "$out/unarchive" "$out/untar"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p src/sub
printf 'hello\n' > src/a.txt
printf 'more text\n' > src/sub/b.txt
u="$out/unarchive"
seven=$(command -v 7zz || command -v 7z)
"$seven" a -bd -bso0 "$u/a.7z" src
"$seven" a -bd -bso0 -psecret "$u/encrypted-data.7z" src
"$seven" a -bd -bso0 -psecret -mhe=on "$u/encrypted-headers.7z" src
"$seven" a -bd -bso0 -m0=Copy "$u/stored.7z" src
find src | cpio --quiet -o -H newc > "$u/newc.cpio"
find src | cpio --quiet -o -H odc > "$u/odc.cpio"
find src | cpio --quiet -o -H bin > "$u/bin.cpio"
(cd src && ar rcU "$u/a.a" a.txt sub/b.txt)
gcab -c "$u/a.cab" src/a.txt src/sub/b.txt
gcab -cz "$u/mszip.cab" src/a.txt src/sub/b.txt
lha aq "$u/a.lzh" src/a.txt src/sub/b.txt
bsdtar --format xar -cf "$u/a.xar" src
mkdir -p pkg/DEBIAN pkg/usr/share/demo
printf 'Package: demo\nVersion: 1.0\nArchitecture: all\nMaintainer: t <t@t>\nDescription: d\n' \
    > pkg/DEBIAN/control
cp src/a.txt pkg/usr/share/demo/
dpkg-deb --root-owner-group -Znone --build pkg "$u/none.deb" > /dev/null
dpkg-deb --root-owner-group -Zxz --build pkg "$u/xz.deb" > /dev/null
mkdir -p rpm/SPECS
printf 'Name: demo\nVersion: 1\nRelease: 1\nSummary: d\nLicense: MIT\nBuildArch: noarch\n%%description\nd\n%%install\nmkdir -p %%{buildroot}/usr/share/demo\necho hi > %%{buildroot}/usr/share/demo/a.txt\n%%files\n/usr/share/demo\n' \
    > rpm/SPECS/demo.spec
if HOME="$work" rpmbuild --quiet --define "_topdir $work/rpm" --define "_binary_payload w9.gzdio" \
    -bb rpm/SPECS/demo.spec > /dev/null 2>&1; then
    cp rpm/RPMS/noarch/*.rpm "$u/a.rpm"
fi
# fuzz_untar: the first byte chooses the form (8 .txz, 9 .tzst, 10 .tlz4), the rest the file.
t="$out/untar"
tar --format=gnu -cf - src | xz -c > x.bin && { printf '\010\000\000'; cat x.bin; } > "$t/txz.bin"
tar --format=posix -cf - src | zstd -q -c > x.bin && { printf '\011\000\000'; cat x.bin; } > "$t/tzst.bin"
tar --format=gnu -cf - src | lz4 -q -c > x.bin && { printf '\012\000\000'; cat x.bin; } > "$t/tlz4.bin"
