// Run before the program under node: the program sees node's environment (MORRICK_SEED, LANG,
// ...) as its own, where emscripten would give it a made-up one.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() { Object.assign(ENV, process.env); });
