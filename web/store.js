// The tab's store: what a tab keeps of its runs (sessionStorage, under the
// page's address), so that a reload, or a phone putting the page away, loses
// nothing, and a closed tab forgets it all. The one part that touches the
// storage; a browser may refuse it, or it may fill up.
//
// A run's record: `events`, what the log shows in order ([0, output], [1, a
// sent line], [2] for the end of input); `clock`, the clock's readings;
// `end`, null while the run goes on, then [exit status, error output];
// `field`, what was being typed. Run N is kept under PREFIX + N, and
// PREFIX + 'runs' holds how many runs are kept while every one is as the page
// last had it: a refused write leaves the records as they were and removes
// that count, so that a reload knows them to be behind.
'use strict';

function newRecord() {
  return {events: [], clock: [], end: null, field: ''};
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

  function text(t) {
    return typeof t === 'string';
  }
  function valid(r) {
    return !!r && Array.isArray(r.events) && r.events.length > 0 && Array.isArray(r.clock) && text(r.field) &&
      r.events.every(function (e) {
        return Array.isArray(e) && (e[0] === 2 || ((e[0] === 0 || e[0] === 1) && text(e[1])));
      }) &&
      r.clock.every(function (t) { return typeof t === 'number'; }) &&
      (r.end === null || (Array.isArray(r.end) && typeof r.end[0] === 'number' && text(r.end[1])));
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
    // The kept runs in order, up to the first that is not whole and valid, or
    // not finished but last; `lost` where anything kept is left out or the
    // store was behind.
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
      for (var i = 0; i < records.length - 1; i++) {
        if (!records[i].end) {
          records.length = i + 1;
          lost = true;
        }
      }
      count = records.length;
      return {records: records, lost: lost};
    },
    keep: function (index, record) {
      waiting[index] = record;
      count = Math.max(count, index + 1);
      return !!storage && write();
    },
    // Run `from` and all after it are no longer kept, any left apart by a gap too.
    forget: function (from) {
      for (var i in waiting) if (i >= from) delete waiting[i];
      count = from;
      if (!storage) return false;
      try {
        for (i = storage.length - 1; i >= 0; i--) {
          var key = storage.key(i), n = key.slice(prefix.length);
          if (key.indexOf(prefix) === 0 && /^\d+$/.test(n) && +n >= from) storage.removeItem(key);
        }
      } catch (e) {
        return false;
      }
      return write();
    },
  };
}
