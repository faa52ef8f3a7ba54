// The persistent folder of a page: an IndexedDB-backed folder, read in before the game starts and written
// back after every atomic write. A write back that fails is kept for the game to report as a failed save.
var StompwalkPersist = {
  $SWPersist: {
    folder: '/persistent',
    busy: false,
    again: false,
    failures: [],
    mounted: false,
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

  sw_persist_mount__deps: ['$SWPersist', '$FS', '$IDBFS'],
  sw_persist_mount: function() {
    if (typeof indexedDB === 'undefined') return;
    SWPersist.mend();
    FS.mkdirTree(SWPersist.folder);
    FS.mount(IDBFS, {}, SWPersist.folder);
    SWPersist.mounted = true;
    addRunDependency('sw-persist');
    SWPersist.sync(true, function(err) {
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
    SWPersist.sync(false, function(err) {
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
