#pragma once

#include "describers/TalDescribeRequest.h"
#include "describers/TalDescribeResult.h"

#include <optional>
#include <string>

// The messages between the program and its describe helpers: a 32-bit
// little-endian length, then the fields. Decoding checks every length
// against what remains and gives nothing for a malformed message.
namespace TalDescribeWire
{
constexpr std::uint32_t MaxMessage = 512u << 20;

std::string EncodeRequest(const TalDescribeRequest& request);
std::optional<TalDescribeRequest> DecodeRequest(const std::string& payload);
std::string EncodeResult(const TalDescribeResult& result);
std::optional<TalDescribeResult> DecodeResult(const std::string& payload);
// The payload's length in front of it.
std::string Frame(const std::string& payload);
// The length at the start of a message, once four bytes are there.
std::uint32_t PeekLength(const std::string& buffer);
} // namespace TalDescribeWire
