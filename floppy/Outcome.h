#pragma once

// How an operation ended, for callers that act on it (the command-line tool); the dialogs
// ignore it, since every outcome has already been shown to the user.
enum class Outcome { Succeeded, Failed, Cancelled };
