// The persistent folder of a page: an IndexedDB-backed folder, read in before the game starts and written
// back after every atomic write. A write back that fails is kept for the game to report as a failed save.
var StompwalkPersist = {
  $SWPersist: {
    folder: '/persistent',
    busy: false,
    again: false,
    failures: [],
    mounted: false,
    failing: false,
    // The save was handed to another tab: nothing more is written back, and `onIdle` runs once the write
    // back under way (and the one it owes) is done.
    released: false,
    onIdle: null,
    // A write back that has not finished by then is taken as failed (the next one may start).
    timeoutMs: 15000,
    why: function(err) {
      if (!err) return 'unknown error';
      return err.message || err.name || (err.errno !== undefined ? 'error ' + err.errno : String(err));
    },
    // IDBFS's own request handlers pass on `this.error` from an arrow function, which is always undefined:
    // a refused write would count as done, and its transaction, aborted, would never call back. These pass
    // the request's error.
    answer: function(request, callback, what) {
      request.onsuccess = function(event) { callback(null, event.target.result); };
      request.onerror = function(event) {
        callback(request.error || new Error('the ' + what + ' was refused'));
        if (event && event.preventDefault) event.preventDefault();
      };
    },
    mend: function() {
      IDBFS.loadRemoteEntry = function(store, path, callback) {
        try { SWPersist.answer(store.get(path), callback, 'read'); } catch (e) { callback(e); }
      };
      IDBFS.storeRemoteEntry = function(store, path, entry, callback) {
        try { SWPersist.answer(store.put(entry, path), callback, 'write'); } catch (e) { callback(e); }
      };
      IDBFS.removeRemoteEntry = function(store, path, callback) {
        try { SWPersist.answer(store.delete(path), callback, 'removal'); } catch (e) { callback(e); }
      };
    },
    // Writes the folder back; then the one asked for meanwhile, and then tells whoever waits for the end.
    writeBack: function() {
      SWPersist.busy = true;
      SWPersist.sync(false, function(err) {
        SWPersist.busy = false;
        SWPersist.failing = !!err;
        if (err) SWPersist.failures.push('the browser\'s storage did not take the save: ' + SWPersist.why(err));
        if (Module['onPersisted']) Module['onPersisted'](!err);
        if (SWPersist.again) {
          SWPersist.again = false;
          SWPersist.writeBack();
        } else if (SWPersist.onIdle) {
          var idle = SWPersist.onIdle;
          SWPersist.onIdle = null;
          idle();
        }
      });
    },
    // syncfs, whose callback comes exactly once: with its result, or with a failure after timeoutMs.
    sync: function(populate, callback) {
      var finished = false;
      var timer = setTimeout(function() { finish(new Error('the browser\'s storage did not answer')); },
                             SWPersist.timeoutMs);
      function finish(err) {
        if (finished) return;
        finished = true;
        clearTimeout(timer);
        callback(err);
      }
      FS.syncfs(populate, finish);
    },
  },

  sw_persist_mount__deps: ['$SWPersist', '$FS', '$IDBFS', 'sw_persist_sync'],
  sw_persist_mount: function() {
    if (typeof indexedDB === 'undefined') {
      SWPersist.failing = true;
      return;
    }
    SWPersist.mend();
    FS.mkdirTree(SWPersist.folder);
    FS.mount(IDBFS, {}, SWPersist.folder);
    SWPersist.mounted = true;
    Module['persistRelease'] = function(done) {
      SWPersist.released = true;
      if (SWPersist.busy) SWPersist.onIdle = done;
      else done();
    };
    Module['persistSync'] = _sw_persist_sync;
    addRunDependency('sw-persist');
    SWPersist.sync(true, function(err) {
      if (err) SWPersist.failures.push('the saved games cannot be read from the browser\'s storage: ' + SWPersist.why(err));
      SWPersist.failing = !!err;
      removeRunDependency('sw-persist');
    });
  },

  sw_persist_sync__deps: ['$SWPersist', '$FS'],
  sw_persist_sync: function() {
    // Handed over, this tab's saves are stale: they never reach the storage the other tab reads.
    if (!SWPersist.mounted || SWPersist.released) return;
    if (SWPersist.busy) {
      SWPersist.again = true;
      return;
    }
    SWPersist.writeBack();
  },

  // Whether the browser's storage fails: it was not there, refused the read at start or the last write back.
  sw_persist_failing__deps: ['$SWPersist'],
  sw_persist_failing: function() {
    return SWPersist.failing ? 1 : 0;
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
