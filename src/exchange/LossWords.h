// Characters lost to an encoding, told with the lines that lost them: what the
// library's last save could not hold (the run helpers and the exchange program
// tell it), what the host's own sample drawing loses in the code page, what a
// file written back does not decode into.
#pragma once

#include <span>
#include <string>

#include "exchange/JwwGaibu.h"

namespace jww {

// "lines 3 and 7", "line 2", "lines 1, 2, ..., 10 and 4 more": at most ten
// line numbers are listed.
std::string LinesPhrase(std::span<const Integer> lines);

// "2 characters that CP932 cannot hold were written as \"?\" in lines 3 and 7".
std::string DescribeLoss(Integer characters, const std::string& encoding,
                         const std::string& replacement, std::span<const Integer> lines);

// What g's last SaveTempFile could not hold (SaveLostChars) in the encoding it
// wrote (MojiCode as it stands), in those words; empty when nothing was lost.
std::string DescribeSaveLoss(const TJGdata& g);

}  // namespace jww
