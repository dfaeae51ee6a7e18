// One HTTP GET of a download task's address with libcurl, written straight
// into the task's target file: the body of a CLibCurlDownload worker.
#pragma once

class CLibCurlDownload;

// Runs one attempt on the calling thread: state 0 on entry, 1 on exit; error
// 6 on any failure; the target file is closed before it returns.
void RunLibCurlTransfer(CLibCurlDownload& task);
