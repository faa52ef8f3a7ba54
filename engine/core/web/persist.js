// The persistent folder of a page: an IndexedDB-backed folder, read in before the game starts and written
// back after every atomic write. A write back that fails is kept for the game to report as a failed save.
var StompwalkPersist = {
  $SWPersist: {
    folder: '/persistent',
    busy: false,
    again: false,
    failures: [],
    mounted: false,
    why: function(err) {
      if (!err) return 'unknown error';
      return err.message || err.name || (err.errno !== undefined ? 'error ' + err.errno : String(err));
    },
  },

  sw_persist_mount__deps: ['$SWPersist', '$FS', '$IDBFS'],
  sw_persist_mount: function() {
    if (typeof indexedDB === 'undefined') return;
    FS.mkdirTree(SWPersist.folder);
    FS.mount(IDBFS, {}, SWPersist.folder);
    SWPersist.mounted = true;
    addRunDependency('sw-persist');
    FS.syncfs(true, function(err) {
      if (err) SWPersist.failures.push('the saved games cannot be read from the browser\'s storage: ' + SWPersist.why(err));
      removeRunDependency('sw-persist');
    });
  },

  sw_persist_sync__deps: ['$SWPersist', '$FS'],
  sw_persist_sync: function() {
    if (!SWPersist.mounted) return;
    if (SWPersist.busy) {
      SWPersist.again = true;
      return;
    }
    SWPersist.busy = true;
    FS.syncfs(false, function(err) {
      SWPersist.busy = false;
      if (err) SWPersist.failures.push('the browser\'s storage did not take the save: ' + SWPersist.why(err));
      if (Module['onPersisted']) Module['onPersisted'](!err);
      if (SWPersist.again) {
        SWPersist.again = false;
        _sw_persist_sync();
      }
    });
  },

  // Copies the oldest failure not yet taken into buf; its length, or 0 when there is none.
  sw_persist_take_failure__deps: ['$SWPersist'],
  sw_persist_take_failure: function(buf, size) {
    if (!SWPersist.failures.length) return 0;
    var text = SWPersist.failures.shift();
    stringToUTF8(text, buf, size);
    return Math.min(lengthBytesUTF8(text), size - 1);
  },
};
autoAddDeps(StompwalkPersist, '$SWPersist');
mergeInto(LibraryManager.library, StompwalkPersist);
