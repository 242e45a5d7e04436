-- What every menu and lobby script shares: the selection state the pages start from and the
-- per-frame update the runners call.
function initialiseSelection()
    selectedTrack = "track01"
end

function update()
    if refreshSearchResults then
        refreshSearchResults()
    end
end
