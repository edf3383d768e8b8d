# Layout configuration: the general section "org" and the layout sections of
# the three languages, "org1" ... "org3", embedded as they stand.
foreach(qmtr_layout org org1 org2 org3)
  list(APPEND QMTR_RESOURCES ${qmtr_layout} ${CMAKE_CURRENT_LIST_DIR}/${qmtr_layout}.ini)
  list(APPEND QMTR_RESOURCE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${qmtr_layout}.ini)
endforeach()
