#pragma once

#include "tests/describers/ToolOutput.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

// Pictures and movies made by ImageMagick and ffmpeg inside a test's folder.
// The output file goes last, after `prefix` (ImageMagick's "PNG32:" and the like).
inline std::string MakeWithTool(const TempDir& dir, const std::string& name,
                                const std::string& command, const std::string& prefix = "")
{
    const std::string file = dir.File(name);
    RunTool(command + " '" + prefix + file + "' 2>&1");
    return file;
}

inline std::string MakePicture(const TempDir& dir, const std::string& name,
                               const std::string& arguments, const std::string& prefix = "")
{
    return MakeWithTool(dir, name, "convert " + arguments, prefix);
}

// A clip of `seconds` at 25 frames/s whose brightness tells the frame number (N mod 250).
inline std::string MakeCountingClip(const TempDir& dir, const std::string& name,
                                    const std::string& codec, int seconds = 40,
                                    const std::string& size = "320x240")
{
    return MakeWithTool(dir, name,
                        "ffmpeg -v error -y -f lavfi -i \"nullsrc=s=" + size +
                            ":r=25:d=" + std::to_string(seconds) +
                            ",geq=lum='mod(N\\,250)':cb=128:cr=128\" " + codec);
}

inline std::string ReadBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::uint32_t Le32(const unsigned char* at)
{
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

inline std::uint16_t Le16(const unsigned char* at)
{
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

// Debian's real samples.
constexpr const char* GoexifFolder = "/usr/share/gocode/src/github.com/rwcarlsen/goexif/exif";
constexpr const char* AlsaSound = "/usr/share/sounds/alsa/Front_Center.wav";
constexpr const char* FreedesktopSound = "/usr/share/sounds/freedesktop/stereo/bell.oga";
