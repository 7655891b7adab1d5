// The tab's store: what a tab keeps of its runs (sessionStorage, under the
// page's address), so that a reload, or a phone putting the page away, loses
// nothing, and a closed tab forgets it all. The one part that touches the
// storage; a browser may refuse it, or it may fill up.
//
// A run's record is what the drill is run again on (see runDrill): `lines`,
// what was sent; `clock`, the clock's readings; `ended`, whether the input
// has ended; then `field`, what was being typed; and `shown`, a digest of
// what the run showed, which tells whether it plays again as it was. Run N
// is kept under PREFIX + N, and PREFIX + 'runs' holds how many runs are kept
// while every one is as the page last had it: a refused write leaves the
// records as they were and removes that count, so that a reload knows them
// to be behind.
'use strict';

function newRecord() {
  return {lines: [], clock: [], ended: false, field: '', shown: 0};
}

// A digest of `text` (FNV-1a over its UTF-16 units): what a record keeps of
// the transcript it showed.
function digest(text) {
  for (var h = 2166136261, i = 0; i < text.length; i++) h = Math.imul(h ^ text.charCodeAt(i), 16777619);
  return h >>> 0;
}

// The store of `open()`'s storage (null, or throwing, where there is none)
// under `prefix`: load() gives the records to take up and whether anything
// kept is missing from them; keep(index, record) and forget(from) tell
// whether everything is kept now.
function tabStore(open, prefix) {
  var COUNT = prefix + 'runs';
  var storage = null, count = 0, waiting = {}; // records not written yet, by index
  try {
    storage = open();
    storage.getItem(COUNT);
  } catch (e) {
    storage = null;
  }

  function valid(r) {
    var text = function (t) { return typeof t === 'string'; };
    return !!r && Array.isArray(r.lines) && Array.isArray(r.clock) && typeof r.ended === 'boolean' &&
      text(r.field) && typeof r.shown === 'number' &&
      r.lines.every(function (l) { return text(l) && l !== ''; }) &&
      r.clock.every(function (t) { return typeof t === 'number'; });
  }

  // Every waiting record, then the count; false at the first refusal.
  function write() {
    try {
      Object.keys(waiting).forEach(function (i) {
        storage.setItem(prefix + i, JSON.stringify(waiting[i]));
        delete waiting[i];
      });
      storage.setItem(COUNT, String(count));
      return true;
    } catch (e) {
      try {
        storage.removeItem(COUNT);
      } catch (ignored) {} // a storage that refuses this refuses reading too
      return false;
    }
  }

  return {
    usable: !!storage,
    // The kept runs in order, up to the first that is not whole and valid;
    // `lost` where anything kept is left out or the store was behind.
    load: function () {
      var records = [], lost = false;
      try {
        for (var t; storage && (t = storage.getItem(prefix + records.length)) !== null;) {
          var r = JSON.parse(t);
          if (!valid(r)) throw new Error('not a record');
          records.push(r);
        }
        var kept = storage ? storage.getItem(COUNT) : null;
        lost = kept === null ? records.length > 0 : kept !== String(records.length);
      } catch (e) {
        lost = true;
      }
      count = records.length;
      return {records: records, lost: lost};
    },
    keep: function (index, record) {
      waiting[index] = record;
      count = Math.max(count, index + 1);
      return !!storage && write();
    },
    // Run `from` and all after it are no longer kept, any left apart by a gap
    // too. The keys are listed first: removing one renumbers those after it.
    forget: function (from) {
      for (var i in waiting) if (+i >= from) delete waiting[i];
      count = from;
      if (!storage) return false;
      try {
        var keys = [];
        for (i = 0; i < storage.length; i++) keys.push(storage.key(i));
        keys.forEach(function (key) {
          var n = key.slice(prefix.length);
          if (key.indexOf(prefix) === 0 && /^\d+$/.test(n) && +n >= from) storage.removeItem(key);
        });
      } catch (e) {
        return false;
      }
      return write();
    },
  };
}
