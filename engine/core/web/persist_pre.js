// Before main: the persistent folder is mounted and read in (main waits for it), and the game is told where
// it is.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  _sw_persist_mount();
  ENV['STOMPWALK_DATA'] = '/persistent';
  // What a measurement sets before the page loads (bench/web_fps.mjs: STOMPWALK_SHADOWS=0 and the like).
  if (typeof window === 'object' && window['stompwalkEnv']) Object.assign(ENV, window['stompwalkEnv']);
});
