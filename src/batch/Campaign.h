#pragma once
// Many inputs in one run: every file goes through the same single-file run as on its
// own, on a pool of threads, with its messages and summary rows in input order.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/BatchOptions.h"
#include "data/Messages.h"
#include "processing/ProfileSummary.h"

namespace tarvonel {

// One file as a single run does it, with o.input and o.output (or o.renderPath) naming
// the file and its result; messages go to errors. With summary given, -f summary leaves
// the file's figures there instead of writing them. Returns the exit status.
int runFile(const BatchOptions& o, std::ostream& errors, ProfileSummary* summary);

// A message to errors as a run tells it: "CAPTION: text".
void tellMessage(std::ostream& errors, Msg id, std::string_view arg);

// The extension of each result file, with its dot ("--render .png" gives ".png");
// empty for the one summary table.
std::string resultExtension(const BatchOptions& o);

// More than one input, a folder among them, or --output-dir.
bool isCampaign(const BatchOptions& o);
int runCampaign(const BatchOptions& o);

// One input file and where its result goes, relative to --output-dir.
struct CampaignFile {
    std::string path;    // as found: the INPUT, or a folder INPUT joined with the name
    std::string output;  // relative result path, '/'-separated; empty for -f summary
};

// The .raw files of the inputs in order: a folder stands for its .raw files sorted by
// name (with recursive, its subfolders' too, depth first in name order); their results
// mirror the folder's layout. A result name already taken by an earlier input gets
// "-2", "-3", ... before its extension. Empty extension: no result files. companion,
// when given, is a second file beside each result (".recipe.json"): its name is kept
// free of every other input's result and companion as well.
std::vector<CampaignFile> campaignFiles(const std::vector<std::string>& inputs, bool recursive,
                                        const std::string& extension, const std::string& companion = {});

} // namespace tarvonel
