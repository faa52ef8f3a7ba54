// Before main: the persistent folder is mounted and read in (main waits for it), and the game is told where
// it is.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  _sw_persist_mount();
  ENV['STOMPWALK_DATA'] = '/persistent';
});
