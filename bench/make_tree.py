# Makes the tree the import benchmarks walk: N files, 20 per folder, in
# folders two levels deep (N/20 of them), names with four extensions, sizes
# 0..4095 bytes (sparse on tmpfs). Prints the number of folders.
# usage: python3 bench/make_tree.py ROOT N
import math
import os
import sys

root, files = sys.argv[1], int(sys.argv[2])
folders = max(1, files // 20)
top = max(1, int(math.sqrt(folders)))
made = 0
os.makedirs(root)
paths = []
for t in range(top):
    if made == folders:
        break
    p = os.path.join(root, "d%04d" % t)
    os.mkdir(p)
    paths.append(p)
    made += 1
for t in range(top):
    for s in range(folders):
        if made == folders:
            break
        if s >= folders // top:
            break
        p = os.path.join(root, "d%04d" % t, "s%04d" % s)
        os.mkdir(p)
        paths.append(p)
        made += 1
for i in range(files):
    p = os.path.join(paths[i % len(paths)], "file%06d.%s" % (i, ("txt", "jpg", "dat", "c")[i % 4]))
    with open(p, "wb") as f:
        f.truncate((i * 7919) % 4096)
print(len(paths))
